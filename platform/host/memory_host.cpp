/*
 * Keeps surfaces as map entries and plays back, in order, the events a test pushes. Calls that
 * name an id the map no longer holds do nothing, so using a destroyed surface is harmless here.
 * Present discards the pixels and just counts the call. Tests read the result through Find and
 * Drags.
 */
#include "platform/host/memory_host.h"

namespace host {

SurfaceId MemoryHost::CreateSurface(const SurfaceDesc& desc) {
    // Counting up from 1 without reusing ids keeps an old id from reaching a newer surface.
    SurfaceId id = m_next++;
    m_surfaces[id] = Surface{desc, false, desc.title, 0};
    return id;
}

void MemoryHost::DestroySurface(SurfaceId id) { m_surfaces.erase(id); }

void MemoryHost::SetBounds(SurfaceId id, int x, int y, int width, int height) {
    auto it = m_surfaces.find(id);
    if (it == m_surfaces.end()) return;
    it->second.desc.x = x;
    it->second.desc.y = y;
    it->second.desc.width = width;
    it->second.desc.height = height;
}

void MemoryHost::Show(SurfaceId id, bool show, bool) {
    auto it = m_surfaces.find(id);
    if (it != m_surfaces.end()) it->second.visible = show;
}

void MemoryHost::SetTitle(SurfaceId id, const std::string& title) {
    auto it = m_surfaces.find(id);
    if (it != m_surfaces.end()) it->second.title = title;
}

void MemoryHost::Present(SurfaceId id, const std::uint32_t*, int, int, int, const RECT&) {
    auto it = m_surfaces.find(id);
    if (it != m_surfaces.end()) ++it->second.presents;
}

bool MemoryHost::PollEvent(Event* ev) {
    if (m_events.empty()) return false;
    *ev = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

void MemoryHost::SetDragArea(SurfaceId id, const RECT& caption, const RECT& except1, const RECT& except2) {
    auto it = m_surfaces.find(id);
    if (it == m_surfaces.end()) return;
    it->second.caption = caption;
    it->second.except1 = except1;
    it->second.except2 = except2;
}

bool MemoryHost::Drags(SurfaceId id, int x, int y) const {
    const Surface* s = Find(id);
    // Right and bottom edges are outside: a caption from 0 to 100 takes x 99 but not 100. An empty
    // rectangle holds no point, so unset exceptions block nothing and an unset caption never
    // drags.
    auto in = [x, y](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    return s && in(s->caption) && !in(s->except1) && !in(s->except2);
}

const MemoryHost::Surface* MemoryHost::Find(SurfaceId id) const {
    auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : &it->second;
}

std::unique_ptr<Host> CreateMemoryHost() { return std::make_unique<MemoryHost>(); }

}  // namespace host
