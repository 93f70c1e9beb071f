// The reference run in the browser: where the native program starts itself
// again as a child process sharing the store's memory
// (tools/viewer/reference_child.cpp), the page starts a Web Worker running
// this same program (platform/web/page/reference_worker.js). A page has no
// memory it can share with a worker unless it is cross-origin isolated,
// which no plain static host gives, so the worker fills a store of its own
// and posts it; the page copies it into the live program's store between
// the program's turns, on the program's one thread, so that the program
// sees a store either before the copy or after it, never half of one. The
// same interface as the child's: program_machine.cpp works unchanged.
#include <emscripten.h>

#include <cstdlib>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "assets/lookup_tables.h"
#include "platform/data_path.h"
#include "platform/headless.h"
#include "tools/viewer/carried_state.h"
#include "tools/viewer/reference_child.h"
#include "tools/viewer/reference_run.h"

namespace {

// The page starts the worker on copies of the data files at these paths;
// its number, or 0 when none could start.
EM_JS(int, page_start_reference_worker,
      (int frames_per_second, void* store, double bytes, const char* pack_path, const char* module_path), {
          return Module.brondavoStartReference
                     ? Module.brondavoStartReference(frames_per_second, store, bytes, UTF8ToString(pack_path),
                                                     UTF8ToString(module_path))
                     : 0;
      });
// True while the worker runs or has posts on their way.
EM_JS(int, page_reference_worker_running, (int worker),
      { return Module.brondavoReferenceRunning ? Module.brondavoReferenceRunning(worker) : 0; });
EM_JS(void, page_stop_reference_worker, (int worker), {
    if (Module.brondavoStopReference) Module.brondavoStopReference(worker);
});
// In the worker: posts the store's bytes [from, to) to the page.
EM_JS(void, worker_post_store, (const void* store, double from, double to), {
    if (Module.brondavoPostStore) Module.brondavoPostStore(store, from, to);
});

alignas(64) std::uint8_t worker_state_before_first_frame[carried_state_bytes];

}  // namespace

ReferenceChild start_reference_child(const char*, int frames_per_second, const char* pack_path,
                                     const char* module_path)
{
    ReferenceChild child{0, {nullptr}, 0};
    const std::int64_t bytes = store_bytes(frames_per_second);
    void* memory = std::calloc(1, static_cast<std::size_t>(bytes));
    if (memory == nullptr) return child;
    child.store = store_init(memory, frames_per_second);
    child.store_size = bytes;
    child.pid = page_start_reference_worker(frames_per_second, memory, static_cast<double>(bytes), pack_path,
                                            module_path);
    if (child.pid == 0) store_fail(child.store, "the reference run could not start");
    return child;
}

bool reference_child_running(ReferenceChild* child)
{
    if (child->pid == 0) return false;
    if (page_reference_worker_running(child->pid) != 0) return true;
    child->pid = 0;
    if (child->store.base != nullptr && store_outcome(child->store) == StoreOutcome::running)
        store_fail(child->store, "the reference run ended early");
    return false;
}

void stop_reference_child(ReferenceChild* child)
{
    if (child->pid == 0) return;
    page_stop_reference_worker(child->pid);
    child->pid = 0;
}

void release_reference_store(ReferenceChild* child)
{
    stop_reference_child(child);
    std::free(child->store.base);
    child->store = {nullptr};
    child->store_size = 0;
}

// The page never starts the program as a process.
int reference_child_main(int, char**)
{
    return 2;
}

// The worker's side: the program's own start-up (its loader, its tables,
// its images), then the reference run for N frames a second into a store of
// the worker's own, posted to the page when complete, or as far as it got.
// The pack and the module are the page's, copied into the worker's files.
extern "C" EMSCRIPTEN_KEEPALIVE int reference_worker_run(int frames_per_second)
{
    platform_select_headless();
    const std::int64_t bytes = store_bytes(frames_per_second);
    void* memory = std::calloc(1, static_cast<std::size_t>(bytes));
    if (memory == nullptr) return 1;
    const ShowStore store = store_init(memory, frames_per_second);
    load_asset_pack();
    build_lookup_tables();
    decode_assets();
    save_carried_state(worker_state_before_first_frame);
    const bool complete =
        run_reference(store, worker_state_before_first_frame, data_file_path("brondavo.xm"));
    worker_post_store(store.base, 0, static_cast<double>(store_bytes_used(store)));
    return complete ? 0 : 1;
}
