// Without Xlib there is nothing to ask of an X server: the desktop is never
// attached, and the host does without it (SDL's own clipboard, no scale but
// GDK_SCALE's).
#include "platform/host/x_desktop.h"

namespace host {

XClipboard::XClipboard() : m_display(nullptr) {}
XClipboard::~XClipboard() = default;
ClipboardRead XClipboard::Read(std::size_t, const std::function<void()>&) { return {}; }

namespace x11 {

struct Atoms {};

Desktop::Desktop() = default;
Desktop::~Desktop() = default;
void Desktop::InstallErrorHandlers() {}
void Desktop::Attach() {}
std::string Desktop::Resources() const { return {}; }
int Desktop::ConnectionFd() const { return -1; }
XId Desktop::Track(SDL_Window*) { return 0; }
void Desktop::MarkDialog(XId, bool) {}
void Desktop::OfferFixedSize(XId, bool) {}
bool Desktop::GrabPointer() { return false; }
void Desktop::UngrabPointer() {}
void Desktop::CancelMove(XId) {}
bool Desktop::WindowManagerMoves() { return true; }
void Desktop::WatchScreenSize() {}
bool Desktop::DropSizeStates(XId) { return false; }
Native Desktop::Read(const SDL_Event&) const { return {}; }
ClipboardRead Desktop::ReadClipboard(std::size_t, const std::function<void()>&) { return {}; }
std::optional<std::string> Desktop::RootText(const char*) { return std::nullopt; }

}  // namespace x11
}  // namespace host
