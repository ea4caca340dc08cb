// Bitmap and icon resources as drawing objects: the resources layer decodes
// them, the drawing layer holds their pixels.
#include "platform/resources/resources.h"
#include "platform/window/context.h"

namespace {

bool Whole(const std::optional<res::Image>& img) {
    return img && img->pixels.size() == static_cast<std::size_t>(img->width) * img->height;
}

}  // namespace

HBITMAP LoadBitmapResource(unsigned id) {
    auto img = res::LoadBitmapImage(id);
    if (!Whole(img)) return nullptr;
    return CreateBitmap32(img->width, img->height, img->pixels.data());
}

HICON LoadIconResource(unsigned id) {
    auto large = res::LoadIconImage(id, 32);
    if (!Whole(large)) return nullptr;
    auto small = res::LoadIconImage(id, 16);
    const bool smallOk = Whole(small);
    return CreateIconFromImages(large->width, large->height, large->pixels.data(),
                                smallOk ? small->width : 0, smallOk ? small->height : 0,
                                smallOk ? small->pixels.data() : nullptr);
}

HICON LoadIcon(HINSTANCE, unsigned id) {
    // Shared icons, as the classic LoadIcon: loaded once and never destroyed.
    std::map<unsigned, HICON>& shared = *win::Service().sharedIcons;
    auto it = shared.find(id & 0xFFFF);
    if (it != shared.end()) return it->second;
    HICON icon = LoadIconResource(id);
    if (icon) shared[id & 0xFFFF] = icon;
    return icon;
}
