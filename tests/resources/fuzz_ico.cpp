/*
 * Feeds arbitrary bytes to the ICO decoder, asking for 16 and 32 pixels, and traps when a decoded
 * picture has bits above 0xFFFFFF or a wrong pixel count.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int wanted : {16, 32}) {
        if (auto img = res::DecodeIco(std::span(data, size), wanted)) {
            std::uint32_t sum = 0;
            for (std::uint32_t p : img->pixels) sum |= p;
            if (sum > 0x00FFFFFF || img->pixels.size() != static_cast<std::size_t>(img->width) * img->height)
                __builtin_trap();
        }
    }
    return 0;
}
