/* Between the program and its Wayland module: plain C on both sides.
 * The program carries its own copy of the C++ runtime and the module uses the
 * shared one, so nothing but C types crosses here: no C++ object, no
 * exception (each side catches its own), no memory one side frees for the
 * other. The host is an opaque pointer; texts are copied or handed to a
 * callback. Every call is made on the program's one user-interface thread.
 *
 * The small enumerations (an event's type, a surface's kind, a mouse button)
 * travel as the values of host.h's enums: both sides are built from the same
 * tree. */
#ifndef QUORVANE_WAYLAND_BOUNDARY_H
#define QUORVANE_WAYLAND_BOUNDARY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorvaneHostRect {
    int32_t left, top, right, bottom;
} QuorvaneHostRect;

typedef struct QuorvaneSurfaceDesc {
    int32_t x, y, width, height; /* screen position and size of the whole window */
    int32_t kind;                /* host::SurfaceKind */
    const char* title;           /* UTF-8 */
    uint32_t owner;              /* 0: none */
    int32_t modal;
} QuorvaneSurfaceDesc;

/* host::Event's fields; `text` holds at most one key's text, which
 * xkbcommon gives in fewer than 64 bytes. */
typedef struct QuorvaneHostEvent {
    int32_t type;   /* host::EventType */
    uint32_t surface;
    int32_t x, y;
    int32_t button; /* host::MouseButton */
    uint32_t buttons, mods;
    int32_t vk;
    int32_t repeat, replayed;
    uint32_t keycode, keysym, key_state, key_time;
    int32_t wheel;
    char text[64]; /* NUL-terminated */
} QuorvaneHostEvent;

/* Receives the clipboard's text, possibly in several pieces. */
typedef void (*QuorvaneTextSink)(void* sink, const char* text, size_t length);

/* What the module's host does for the program (host::Host, less what a
 * Wayland client cannot do: raising a window or setting its icon). */
typedef struct QuorvaneHostCalls {
    size_t size; /* the program sets its sizeof(QuorvaneHostCalls); a module
                  * that knows a larger table refuses to start */
    void* host;  /* the first argument of every call below */
    void (*close)(void* host);
    uint32_t (*create_surface)(void* host, const QuorvaneSurfaceDesc* desc);
    void (*destroy_surface)(void* host, uint32_t id);
    void (*set_bounds)(void* host, uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*show)(void* host, uint32_t id, int show, int activate);
    void (*minimize)(void* host, uint32_t id);
    void (*set_title)(void* host, uint32_t id, const char* title);
    void (*set_drag_area)(void* host, uint32_t id, const QuorvaneHostRect* caption, const QuorvaneHostRect* except1,
                          const QuorvaneHostRect* except2);
    void (*present)(void* host, uint32_t id, const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                    const QuorvaneHostRect* dirty);
    /* 1 and `out` filled when an event came. */
    int (*poll_event)(void* host, QuorvaneHostEvent* out);
    int (*wait_event)(void* host, QuorvaneHostEvent* out, int timeout_ms);
    int (*has_pending_events)(void* host);
    int (*set_clipboard_text)(void* host, const char* text, size_t length);
    /* Hands at most `max_bytes` of the clipboard's text to `sink`; 0 when it
     * holds no text or cannot be read. */
    int (*clipboard_text)(void* host, size_t max_bytes, QuorvaneTextSink sink, void* data);
    QuorvaneHostRect (*work_area)(void* host);
    void (*screen_size)(void* host, int32_t* width, int32_t* height);
    uint32_t (*ticks)(void* host);
    int (*scale)(void* host);
    int (*display_fd)(void* host);
} QuorvaneHostCalls;

/* The module's one export: connects to the Wayland display named in the
 * environment, fills `calls` and returns 1; or returns 0 with one line in
 * `why` (at most `cap` bytes, NUL-terminated) saying what is missing. */
typedef int (*QuorvaneWaylandStart)(QuorvaneHostCalls* calls, char* why, size_t cap);
#define QUORVANE_WAYLAND_START "quorvane_wayland_start"

#ifdef __cplusplus
}
#endif

#endif
