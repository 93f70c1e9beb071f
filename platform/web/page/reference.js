// The page's side of the reference run (tools/viewer/web/reference_worker.cpp):
// a worker per run, started on copies of the data files the program opened,
// whose posted store goes into the live program's store at the same offsets,
// between the program's turns.
"use strict";

const brondavoReference = (() => {
  const runs = new Map();  // number -> { worker, base, state: "running" | "done" | "failed" }
  let next = 1;

  function start(framesPerSecond, base, bytes, packPath, modulePath) {
    let pack, module;
    try {
      pack = FS.readFile(packPath);
      module = FS.readFile(modulePath);
    } catch (e) {
      return 0;
    }
    let worker;
    try {
      worker = new Worker("reference_worker.js");
    } catch (e) {
      return 0;
    }
    const number = next++;
    const run = { worker, base, bytes, state: "running", posted: 0 };
    runs.set(number, run);
    worker.onmessage = event => {
      const m = event.data;
      if (m.bytes) {
        if (run.state === "running" && m.from + m.bytes.byteLength <= run.bytes) {
          Module.HEAPU8.set(new Uint8Array(m.bytes), run.base + m.from);
          run.posted += m.bytes.byteLength;
        }
      } else if ("done" in m) {
        run.state = m.done === 0 ? "done" : "failed";
        worker.terminate();
      }
    };
    worker.onerror = () => {
      run.state = "failed";
      worker.terminate();
    };
    worker.postMessage({ framesPerSecond, pack: pack.buffer, module: module.buffer }, [pack.buffer, module.buffer]);
    return number;
  }

  function running(number) {
    const run = runs.get(number);
    return run && run.state === "running" ? 1 : 0;
  }

  function stop(number) {
    const run = runs.get(number);
    if (!run) return;
    run.worker.terminate();
    run.state = "failed";
    runs.delete(number);
  }

  return { start, running, stop, runs };
})();
