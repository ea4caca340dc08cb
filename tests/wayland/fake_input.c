/* Presses keys and moves and clicks the pointer through KWin's fake-input
 * protocol, as a person's devices would: the compositor routes each event to
 * whatever window is under the pointer or holds the keyboard.
 *   fake_input STEP...
 * STEP: "move X Y" (logical pixels of the screen), "click" (left button),
 * "press"/"release" (left button), "key CODE" (an evdev key code pressed
 * and let go), "+CODE"/"-CODE" (held, let go), "sleep SECONDS". */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

/* Turns command-line steps into input requests, carried out strictly in order. The registry
   listener fills in the two globals during the first roundtrip in main, and the key and button
   helpers rely on them, so nothing may be sent before that. Most steps end with a roundtrip and a
   short pause, which lets the compositor handle one before the next begins. A missing display or
   protocol, or a step that cannot be read, ends the run with status 2. */
static struct org_kde_kwin_fake_input* g_input;
static uint32_t g_version;

static void OnGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !g_input) {
        /* A client may not bind a higher version than is offered, so the smaller one is taken: an
           offer of 6 binds 4, an offer of 3 binds 3, which main then refuses. */
        g_version = version < 4 ? version : 4;
        g_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, g_version);
    }
}

/* Empty but required: libwayland aborts if an event arrives whose listener entry is null. */
static void OnGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

static void Pause(double seconds) {
    /* Whole seconds and the remainder are split because nanosleep rejects a nanosecond part of 1e9
       or more: 1.5 becomes 1 s and 500000000 ns. */
    struct timespec t = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
    nanosleep(&t, NULL);
}

static void Key(uint32_t code, int down) {
    org_kde_kwin_fake_input_keyboard_key(g_input, code, down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                             : WL_KEYBOARD_KEY_STATE_RELEASED);
}

static void Button(int down) {
    org_kde_kwin_fake_input_button(g_input, BTN_LEFT, down ? WL_POINTER_BUTTON_STATE_PRESSED
                                                           : WL_POINTER_BUTTON_STATE_RELEASED);
}

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_input: no Wayland display\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, NULL);
    /* The registry's announcements are handled inside this call, so only afterwards does an unset
       g_input mean that the protocol is not offered. */
    wl_display_roundtrip(display);
    if (!g_input || g_version < 4) {
        fprintf(stderr, "fake_input: the compositor offers no org_kde_kwin_fake_input (version 4)\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(g_input, "quorvane-test", "drives the program under test");
    for (int i = 1; i < argc; ++i) {
        const char* step = argv[i];
        /* A step short of arguments falls through to the unknown-step branch. By then the steps
           before it have already been carried out. */
        if (strcmp(step, "move") == 0 && i + 2 < argc) {
            org_kde_kwin_fake_input_pointer_motion_absolute(g_input, wl_fixed_from_int(atoi(argv[i + 1])),
                                                            wl_fixed_from_int(atoi(argv[i + 2])));
            i += 2;
        } else if (strcmp(step, "click") == 0) {
            Button(1);
            /* Requests are only queued until something sends them. The roundtrip delivers the
               press first, so the pause really falls between press and release. */
            wl_display_roundtrip(display);
            Pause(0.05);
            Button(0);
        } else if (strcmp(step, "press") == 0 || strcmp(step, "release") == 0) {
            Button(step[0] == 'p');
        } else if (strcmp(step, "key") == 0 && i + 1 < argc) {
            const uint32_t code = (uint32_t)atoi(argv[++i]);
            Key(code, 1);
            wl_display_roundtrip(display);
            Pause(0.03);
            Key(code, 0);
        } else if ((step[0] == '+' || step[0] == '-') && step[1]) {
            /* The number is read after the sign, so "-29" releases key 29 rather than giving a
               negative code. A bare sign is refused. */
            Key((uint32_t)atoi(step + 1), step[0] == '+');
        } else if (strcmp(step, "sleep") == 0 && i + 1 < argc) {
            /* Sends what is still queued, such as the authentication when this is the first step.
               The continue then skips the usual closing pause, so the sleep is not lengthened. */
            wl_display_roundtrip(display);
            Pause(atof(argv[++i]));
            continue;
        } else {
            fprintf(stderr, "fake_input: unknown step \"%s\"\n", step);
            return 2;
        }
        wl_display_roundtrip(display);
        Pause(0.1);
    }
    org_kde_kwin_fake_input_destroy(g_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
