/* Between the program and its accessibility module: plain C on both sides.
 * The program carries its own copy of the C++ runtime and the module uses the
 * shared one, so nothing but C types crosses here: no C++ object, no
 * exception (each side catches its own). Windows are opaque pointers; texts
 * are copied into the caller's buffer; every call is made on the program's
 * one user-interface thread. */
#ifndef QUORVANE_A11Y_BOUNDARY_H
#define QUORVANE_A11Y_BOUNDARY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorvaneRect {
    int32_t left, top, right, bottom;
} QuorvaneRect;

typedef struct QuorvaneMenuItem {
    int separator, enabled, highlighted;
    QuorvaneRect rect; /* client coordinates of the menu window */
} QuorvaneMenuItem;

/* What the module may ask of the window layer. Text calls copy up to `cap`
 * bytes (NUL-terminated when cap > 0) and return the whole text's length, so
 * a caller whose buffer was short asks again. */
typedef struct QuorvaneWindowCalls {
    size_t size; /* sizeof(QuorvaneWindowCalls) as the program knows it */
    int (*is_window)(void* w);
    void* (*relative)(void* w, unsigned which);  /* GW_* */
    void* (*ancestor)(void* w, unsigned which);  /* GA_* */
    intptr_t (*style)(void* w);
    int (*control_id)(void* w);
    size_t (*class_name)(void* w, char* buf, size_t cap);
    size_t (*text)(void* w, char* buf, size_t cap);
    int (*set_text)(void* w, const char* text);
    intptr_t (*send)(void* w, unsigned msg, uintptr_t wp, intptr_t lp);
    int (*post)(void* w, unsigned msg, uintptr_t wp, intptr_t lp);
    int (*enabled)(void* w);
    int (*visible)(void* w);
    void* (*focus)(void);
    void* (*active)(void);
    void* (*set_focus)(void* w);
    void* (*set_active)(void* w);
    int (*window_rect)(void* w, QuorvaneRect* out); /* screen, the layer's pixels */
    int (*client_origin)(void* w, int32_t* x, int32_t* y);
    size_t (*top_levels)(void** out, size_t cap); /* topmost first; returns the count */
    int (*is_message_box)(void* w);
    size_t (*message_box_text)(void* w, char* buf, size_t cap);
    int (*menu_item_count)(void* menu);
    /* The item's facts and text; 0 when there is no such item. */
    int (*menu_item)(void* menu, int index, QuorvaneMenuItem* out, char* text, size_t cap, size_t* length);
    int (*screen_scale)(void);
} QuorvaneWindowCalls;

/* A key as the display reported it, before the program sees it. */
typedef struct QuorvaneKey {
    int press;         /* 1 pressed, 0 released */
    unsigned keysym;   /* X keysym with the modifiers applied; 0 unknown */
    unsigned keycode;  /* the display's hardware code; 0 unknown */
    unsigned state;    /* X modifier mask before the key */
    unsigned time;     /* the display's time stamp, milliseconds */
    int vk;            /* the program's virtual key; 0 for keys it has none for */
    unsigned mods;     /* the program's modifier bits (shift 1, ctrl 2, alt 4) */
    const char* text;  /* what the key types, UTF-8, "" for none */
} QuorvaneKey;

/* What the module answers: the window layer's notices passed on. */
typedef struct QuorvaneLayerCalls {
    size_t size;
    void (*window_created)(void* w);
    void (*window_destroying)(void* w);
    void (*text_changed)(void* w);
    void (*state_changed)(void* w);
    void (*visibility_changed)(void* w);
    void (*focus_changed)(void);
    void (*activation_changed)(void);
    /* The loop's idle wait; 1 when the module waited and served its sources. */
    int (*wait_for_input)(int display_fd, int timeout_ms);
    /* 1 when a listener consumed the key: the program must not see it. */
    int (*key_event)(const QuorvaneKey* key);
} QuorvaneLayerCalls;

/* The module's one export: fills `layer` and returns 1, or 0 when it cannot
 * start. `window` outlives the module's use of it. */
typedef int (*QuorvaneA11yStart)(const QuorvaneWindowCalls* window, const char* application_name,
                                 QuorvaneLayerCalls* layer);
#define QUORVANE_A11Y_START "quorvane_a11y_start"

#ifdef __cplusplus
}
#endif

#endif
