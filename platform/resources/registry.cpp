/*
 * Keeps the resources in one map per kind, shared by the whole process, and looks them up by the
 * low 16 bits of their number. Pictures are held as views of the caller's bytes and decoded when
 * loaded, while strings and dialog templates are owned here.
 */
#include <map>

#include "platform/resources/resources.h"

namespace res {
namespace {

struct Registry {
    std::map<unsigned, std::span<const std::uint8_t>> bitmaps;
    std::map<unsigned, std::span<const std::uint8_t>> icons;
    std::map<unsigned, std::string> strings;
    std::map<unsigned, DialogTemplate> dialogs;
};

// Built on first use, so registering from a static initialiser works whatever the order of
// initialisation.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Numbers 0x10005 and 5 name the same entry.
unsigned Key(unsigned id) { return id & 0xFFFF; }

}  // namespace

// Registering a number again replaces the earlier entry of that kind.
void RegisterBitmap(unsigned id, std::span<const std::uint8_t> bmpFile) { TheRegistry().bitmaps[Key(id)] = bmpFile; }
void RegisterIcon(unsigned id, std::span<const std::uint8_t> icoFile) { TheRegistry().icons[Key(id)] = icoFile; }
void RegisterString(unsigned id, std::string text) { TheRegistry().strings[Key(id)] = std::move(text); }
void RegisterDialog(unsigned id, DialogTemplate tmpl) { TheRegistry().dialogs[Key(id)] = std::move(tmpl); }

std::optional<Image> LoadBitmapImage(unsigned id) {
    const auto& map = TheRegistry().bitmaps;
    const auto it = map.find(Key(id));
    if (it == map.end()) return std::nullopt;
    // A picture that fails to decode looks the same to the caller as a missing one.
    return DecodeBmp(it->second);
}

std::optional<Image> LoadIconImage(unsigned id, int wantedSize) {
    const auto& map = TheRegistry().icons;
    const auto it = map.find(Key(id));
    if (it == map.end()) return std::nullopt;
    return DecodeIco(it->second, wantedSize);
}

std::string LoadString(unsigned id) {
    const auto& map = TheRegistry().strings;
    const auto it = map.find(Key(id));
    return it == map.end() ? std::string() : it->second;
}

// The pointer refers to the map's own entry: adding other dialogs leaves it valid, but registering
// the same number again overwrites the template behind it.
const DialogTemplate* FindDialog(unsigned id) {
    const auto& map = TheRegistry().dialogs;
    const auto it = map.find(Key(id));
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace res
