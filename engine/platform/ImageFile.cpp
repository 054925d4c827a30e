/*
 * Turns an RGB image into PNG or JPEG bytes in memory and, for the saving calls, hands those bytes
 * to an atomic file write. An image whose pixel count does not match its size yields an empty
 * vector, and so does a failed encode. The saving path reads empty as failure, so it never opens
 * the file in that case. PNG data arrives through a callback, JPEG data through a buffer that
 * libjpeg allocates.
 */
#include "engine/platform/ImageFile.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>
#include <jpeglib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The sides are checked first, so no negative int reaches the size_t product. A 2x2 image must
// hold exactly 12 bytes, with no padding between rows, since both encoders step by width * 3.
bool Consistent(const RgbImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3;
}

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || !WriteFileAtomic(path, bytes.data(), bytes.size())) {
        Log::Error(fmt::format("Image could not be written to {}", path));
        return false;
    }
    return true;
}

// libjpeg reports a failure by calling error_exit, which would end the process; ours jumps back
// into the encoder instead.
struct JpegError {
    // Must stay the first member: libjpeg hands back only a pointer to mgr, and JpegFail casts it
    // to the whole struct to reach jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Only plain C objects live between setjmp and longjmp, so the jump skips no destructor.
bool CompressJpeg(const RgbImage& image, int quality, unsigned char** data, unsigned long* size) {
    jpeg_compress_struct c;
    JpegError error;
    c.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegFail;
    // setjmp returns 0 on the direct call and 1 when JpegFail jumps here, so this branch is the
    // exit for every libjpeg error below.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, data, size);
    c.image_width = static_cast<JDIMENSION>(image.width);
    c.image_height = static_cast<JDIMENSION>(image.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Defaults depend on in_color_space, so that is set before; they also choose a quality, so
    // jpeg_set_quality has to come after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    // jpeg_write_scanlines advances next_scanline itself. With a width of 2 the stride is 6, so
    // row 3 starts at byte 18.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(image.pixels.data() + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
    std::vector<std::uint8_t> out;
    if (!Consistent(image))
        return out;
    if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 3, image.pixels.data(),
                                image.width * 3)) {
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
    std::vector<std::uint8_t> out;
    if (!Consistent(image))
        return out;
    // libjpeg-turbo rather than stb: six times faster on a slot screenshot, which every auto save
    // encodes (docs/performance.md, "The auto-save step").
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (CompressJpeg(image, quality, &data, &size) && data)
        out.assign(data, data + size);
    // As data went in null, jpeg_mem_dest took the buffer from malloc, which is why free and not
    // delete releases it.
    std::free(data);
    return out;
}

bool SavePng(const std::string& path, const RgbImage& image) {
    return Save(path, EncodePng(image));
}

bool SaveJpeg(const std::string& path, const RgbImage& image, int quality) {
    return Save(path, EncodeJpeg(image, quality));
}

}  // namespace engine
