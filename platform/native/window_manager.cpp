// An EWMH window manager announces itself in the root window's
// _NET_SUPPORTING_WM_CHECK. SDL loads Xlib at run time and so do we: the
// library SDL already has open is the one found.
#include "platform/native/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

using Atom = unsigned long;
using XWindow = unsigned long;
using InternAtom = Atom (*)(Display*, const char*, int);
using GetWindowProperty = int (*)(Display*, XWindow, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                                  unsigned long*, unsigned char**);
using Free = int (*)(void*);
using DefaultRoot = XWindow (*)(Display*);

}  // namespace

// Answers true wherever the question does not arise or cannot be asked: another video system, no
// Xlib to be had, or a function missing from it.
bool window_manager_present(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct to fill, so it is set before the
    // call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // RTLD_NOLOAD gives a handle only to a library already loaded; the dlclose below gives back
    // that reference alone.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return true;
    auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto get = reinterpret_cast<GetWindowProperty>(dlsym(xlib, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    auto root_of = reinterpret_cast<DefaultRoot>(dlsym(xlib, "XDefaultRootWindow"));
    bool present = true;
    if (intern != nullptr && get != nullptr && release != nullptr && root_of != nullptr) {
        Display* display = info.info.x11.display;
        // The 1 asks for the atom only if it exists: 0 means no client has ever named it. An atom
        // outlives its client, so the property is read too.
        const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", 1);
        present = false;
        if (check != 0) {
            constexpr Atom xa_window = 33;
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            if (get(display, root_of(display), check, 0, 1, 0, xa_window, &type, &format, &count, &left,
                    &data) == 0 &&
                data != nullptr) {
                // The call also succeeds when the property is absent or of another type, with a
                // count of 0.
                present = count == 1;
                release(data);
            }
        }
    }
    dlclose(xlib);
    return present;
}
