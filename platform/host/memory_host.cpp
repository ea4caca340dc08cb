#include "platform/host/memory_host.h"

namespace host {

SurfaceId MemoryHost::CreateSurface(const SurfaceDesc& desc) {
    SurfaceId id = next_++;
    surfaces_[id] = Surface{desc, false, desc.title, 0};
    return id;
}

void MemoryHost::DestroySurface(SurfaceId id) { surfaces_.erase(id); }

void MemoryHost::SetBounds(SurfaceId id, int x, int y, int width, int height) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    it->second.desc.x = x;
    it->second.desc.y = y;
    it->second.desc.width = width;
    it->second.desc.height = height;
}

void MemoryHost::Show(SurfaceId id, bool show, bool) {
    auto it = surfaces_.find(id);
    if (it != surfaces_.end()) it->second.visible = show;
}

void MemoryHost::SetTitle(SurfaceId id, const std::string& title) {
    auto it = surfaces_.find(id);
    if (it != surfaces_.end()) it->second.title = title;
}

void MemoryHost::Present(SurfaceId id, const std::uint32_t*, int, int, int, const RECT&) {
    auto it = surfaces_.find(id);
    if (it != surfaces_.end()) ++it->second.presents;
}

bool MemoryHost::PollEvent(Event* ev) {
    if (events_.empty()) return false;
    *ev = std::move(events_.front());
    events_.pop_front();
    return true;
}

void MemoryHost::SetDragArea(SurfaceId id, const RECT& caption, const RECT& except1, const RECT& except2) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    it->second.caption = caption;
    it->second.except1 = except1;
    it->second.except2 = except2;
}

bool MemoryHost::Drags(SurfaceId id, int x, int y) const {
    const Surface* s = Find(id);
    auto in = [x, y](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    return s && in(s->caption) && !in(s->except1) && !in(s->except2);
}

const MemoryHost::Surface* MemoryHost::Find(SurfaceId id) const {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
}

std::unique_ptr<Host> CreateMemoryHost() { return std::make_unique<MemoryHost>(); }

}  // namespace host
