// The display a session gets, and the Wayland host's arithmetic without a
// compositor: keysyms to virtual keys, a menu's place against its owner,
// the scale, wheel steps.
#include <gtest/gtest.h>

#include "platform/host/display_choice.h"
#include "platform/host/wayland_logic.h"

namespace {

using host::DisplayKind;

TEST(DisplayChoice, X11WhereAServerIsNamedWaylandOnlyWithoutOneUnlessAsked) {
    struct Case {
        const char *quorvaneHost, *sdlDriver, *display, *wayland;
        DisplayKind expected;
    } cases[] = {
        {nullptr, nullptr, ":0", nullptr, DisplayKind::X11},
        {nullptr, nullptr, ":0", "wayland-0", DisplayKind::X11},  // XWayland session: X11 first
        {nullptr, nullptr, nullptr, "wayland-0", DisplayKind::Wayland},
        {nullptr, nullptr, "", "wayland-0", DisplayKind::Wayland},  // DISPLAY= names no server
        {nullptr, nullptr, "", "", DisplayKind::X11},             // nothing: the X11 side says so
        {"wayland", nullptr, ":0", "wayland-0", DisplayKind::Wayland},
        {"x11", nullptr, nullptr, "wayland-0", DisplayKind::X11},
        {"wayland", "x11", ":0", "wayland-0", DisplayKind::Wayland},  // ours over SDL's
        {nullptr, "wayland", ":0", "wayland-0", DisplayKind::Wayland},
        {nullptr, "x11", nullptr, "wayland-0", DisplayKind::X11},
        {"bogus", nullptr, nullptr, "wayland-0", DisplayKind::Wayland},  // unknown: as if unset
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::ChooseDisplay(c.quorvaneHost, c.sdlDriver, c.display, c.wayland), c.expected)
            << (c.quorvaneHost ? c.quorvaneHost : "-") << " " << (c.sdlDriver ? c.sdlDriver : "-") << " "
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
}

TEST(WaylandKeys, KeysymsMapAsTheSdlHostMapsItsKeys) {
    struct Case {
        std::uint32_t sym;
        int vk;
    } cases[] = {
        {XKB_KEY_a, 'A'},         {XKB_KEY_A, 'A'},         {XKB_KEY_z, 'Z'},
        {XKB_KEY_0, '0'},         {XKB_KEY_9, '9'},         {XKB_KEY_F1, VK_F1},
        {XKB_KEY_F4, VK_F4},      {XKB_KEY_F10, VK_F10},    {XKB_KEY_Return, VK_RETURN},
        {XKB_KEY_KP_Enter, VK_RETURN}, {XKB_KEY_Escape, VK_ESCAPE}, {XKB_KEY_BackSpace, VK_BACK},
        {XKB_KEY_Tab, VK_TAB},    {XKB_KEY_ISO_Left_Tab, VK_TAB},  // Shift+Tab's keysym
        {XKB_KEY_space, VK_SPACE}, {XKB_KEY_Left, VK_LEFT}, {XKB_KEY_Next, VK_NEXT},
        {XKB_KEY_Delete, VK_DELETE}, {XKB_KEY_Shift_R, VK_SHIFT}, {XKB_KEY_Control_L, VK_CONTROL},
        {XKB_KEY_Alt_L, VK_MENU}, {XKB_KEY_Meta_L, VK_MENU},
        {XKB_KEY_period, 0},      {XKB_KEY_KP_1, 0},        {XKB_KEY_eacute, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(host::wl::VirtualKeyOf(c.sym), c.vk) << std::hex << c.sym;
    EXPECT_TRUE(host::wl::IsModifierKey(XKB_KEY_Alt_R));
    EXPECT_FALSE(host::wl::IsModifierKey(XKB_KEY_a));
}

TEST(WaylandPopup, LandsAtTheOffsetBetweenOwnerAndMenuWithTheAnchorInsideTheOwner) {
    struct Case {
        int dx, dy, parentW, parentH;
    } cases[] = {
        {4, 22, 493, 450},     // the system menu under the caption icon
        {0, 0, 493, 450},
        {492, 449, 493, 450},  // the last pixel is still inside
        {600, 30, 493, 450},   // right of the owner: anchored on its edge, offset the rest
        {-20, -5, 493, 450},   // left of and above it
        {10, 10, 1, 1},
    };
    for (const Case& c : cases) {
        const host::wl::PopupPlacement p = host::wl::PlacePopup(c.dx, c.dy, c.parentW, c.parentH);
        EXPECT_EQ(p.anchorX + p.offsetX, c.dx);
        EXPECT_EQ(p.anchorY + p.offsetY, c.dy);
        EXPECT_TRUE(p.anchorX >= 0 && p.anchorX < c.parentW && p.anchorY >= 0 && p.anchorY < c.parentH)
            << c.dx << "," << c.dy;
        if (c.dx >= 0 && c.dx < c.parentW && c.dy >= 0 && c.dy < c.parentH) {
            EXPECT_EQ(p.offsetX, 0);
            EXPECT_EQ(p.offsetY, 0);
        }
    }
}

TEST(WaylandScale, TheOutputsIntegerScaleWithinTheLayersRange) {
    EXPECT_EQ(host::wl::WaylandScale(1), 1);
    EXPECT_EQ(host::wl::WaylandScale(2), 2);
    EXPECT_EQ(host::wl::WaylandScale(3), 3);
    EXPECT_EQ(host::wl::WaylandScale(4), 3);
    EXPECT_EQ(host::wl::WaylandScale(0), 1);
}

TEST(WaylandWheel, TenUnitsANotchAwayFromTheUserPositiveRemaindersKept) {
    double rest = 0;
    EXPECT_EQ(host::wl::WheelSteps(&rest, -10), 1);   // away from the user
    EXPECT_EQ(host::wl::WheelSteps(&rest, 20), -2);
    EXPECT_EQ(host::wl::WheelSteps(&rest, 4), 0);     // a touchpad's small moves add up
    EXPECT_EQ(host::wl::WheelSteps(&rest, 4), 0);
    EXPECT_EQ(host::wl::WheelSteps(&rest, 4), -1);
    EXPECT_NEAR(rest, 2, 1e-9);
}

}  // namespace
