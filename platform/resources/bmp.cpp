#include "platform/resources/dib.h"

namespace res {

std::optional<Image> DecodeBmp(std::span<const std::uint8_t> data, std::string* error) {
    std::string why;
    std::optional<Image> image;
    constexpr std::size_t kFileHeader = 14;
    if (data.size() < kFileHeader) {
        why = "truncated: shorter than a bitmap file header";
    } else if (data[0] != 'B' || data[1] != 'M') {
        why = "not a bitmap file (no BM signature)";
    } else {
        // The file's own size field is often wrong in the wild; the bounds checks use the buffer.
        detail::DibRequest rq{data, kFileHeader, detail::DibKind::File, detail::ReadU32(data, 10)};
        image = detail::DecodeDib(rq, why);
    }
    if (!image && error) *error = why;
    return image;
}

}  // namespace res
