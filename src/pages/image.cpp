// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tess::pages {

namespace {

// Which source pixels one pixel of a smaller line covers, with how much of
// each: a box filter that keeps the average level of every area.
struct Span {
    // Index of the first source pixel covered.
    int first = 0;
    // Share of each source pixel from `first` on; the shares add up to 1.
    std::vector<float> weights;
};

// For example, 5 pixels to 2 gives a scale of 2.5. Pixel 0 covers source 0 to 2.5, with weights
// 0.4, 0.4, 0.2 from index 0. Pixel 1 covers 2.5 to 5, with weights 0.2, 0.4, 0.4 from index 2.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> result(to);
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * scale;
        // The end is capped at `from`, so rounding never reaches past the last source pixel.
        const double end = std::min<double>((i + 1) * scale, from);
        Span& span = result[i];
        span.first = int(std::floor(begin));
        for (int s = span.first; s < end; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, begin);
            span.weights.push_back(float(covered / scale));
        }
    }
    return result;
}

} // namespace

Image Image::blank(int width, int height, Format format) {
    Image image;
    // Negative sizes become 0, which makes a null image with no bytes.
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.format = format;
    image.bytes = QByteArray(image.bytesPerLine() * image.height, '\0');
    return image;
}

Image Rotated(const Image& image, int degrees) {
    // Turns are normalized to 0 to 359, so -90 becomes 270.
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees == 0 || degrees % 90 != 0 || image.isNull())
        return image;
    // A quarter turn either way swaps width and height.
    const bool sideways = degrees != 180;
    Image turned = Image::blank(sideways ? image.height : image.width,
                                sideways ? image.width : image.height, image.format);
    const int pixel = image.bytesPerPixel();
    uchar* out = reinterpret_cast<uchar*>(turned.bytes.data());
    for (int y = 0; y < image.height; ++y) {
        const uchar* in = image.line(y);
        for (int x = 0; x < image.width; ++x) {
            int tx = x;
            int ty = y;
            // Clockwise by 90: the source's last row becomes the first column, and source column x
            // becomes row x.
            if (degrees == 90) {
                tx = image.height - 1 - y;
                ty = x;
            } else if (degrees == 180) {
                tx = image.width - 1 - x;
                ty = image.height - 1 - y;
            } else {
                tx = y;
                ty = image.width - 1 - x;
            }
            std::copy_n(in + x * pixel, pixel, out + ty * turned.bytesPerLine() + tx * pixel);
        }
    }
    return turned;
}

Image Cropped(const Image& image, int x, int y, int width, int height) {
    const int left = std::clamp(x, 0, image.width);
    const int top = std::clamp(y, 0, image.height);
    // Clamping to `left` and `top` means a negative or oversized request gives an empty or smaller
    // part, never one outside the image.
    const int right = std::clamp(x + std::max(0, width), left, image.width);
    const int bottom = std::clamp(y + std::max(0, height), top, image.height);
    // A crop covering the whole image returns the image itself.
    if (left == 0 && top == 0 && right == image.width && bottom == image.height)
        return image;
    Image part = Image::blank(right - left, bottom - top, image.format);
    const int pixel = image.bytesPerPixel();
    for (int row = top; row < bottom; ++row)
        std::copy_n(image.line(row) + left * pixel, part.bytesPerLine(),
                    part.bytes.data() + (row - top) * part.bytesPerLine());
    return part;
}

Image Reduced(const Image& image, int width, int height) {
    if (image.isNull() || width <= 0 || height <= 0 ||
        (width >= image.width && height >= image.height))
        return image;
    // An image larger on one axis only is reduced on that axis and kept on the other; nothing is
    // enlarged.
    width = std::min(width, image.width);
    height = std::min(height, image.height);
    const int pixel = image.bytesPerPixel();
    const std::vector<Span> columns = spans(image.width, width);
    const std::vector<Span> rows = spans(image.height, height);
    // Rows first into floats, then columns.
    std::vector<float> line(std::size_t(image.width) * pixel);
    Image reduced = Image::blank(width, height, image.format);
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        const Span& rowSpan = rows[y];
        for (std::size_t k = 0; k < rowSpan.weights.size(); ++k) {
            const uchar* in = image.line(rowSpan.first + int(k));
            const float weight = rowSpan.weights[k];
            for (std::size_t i = 0; i < line.size(); ++i)
                line[i] += in[i] * weight;
        }
        uchar* out = reinterpret_cast<uchar*>(reduced.bytes.data()) + y * reduced.bytesPerLine();
        for (int x = 0; x < width; ++x) {
            const Span& columnSpan = columns[x];
            for (int c = 0; c < pixel; ++c) {
                float sum = 0;
                for (std::size_t k = 0; k < columnSpan.weights.size(); ++k)
                    sum += line[(columnSpan.first + k) * pixel + c] * columnSpan.weights[k];
                // Rounded to the nearest level and kept within 0 to 255.
                out[x * pixel + c] = uchar(std::clamp(std::lround(sum), 0L, 255L));
            }
        }
    }
    return reduced;
}

Image ToRgb(const Image& gray) {
    if (gray.format == Image::Format::Rgb)
        return gray;
    Image rgb = Image::blank(gray.width, gray.height, Image::Format::Rgb);
    // Gray bytes are copied into all three channels of each pixel.
    for (qsizetype i = 0; i < gray.bytes.size(); ++i)
        rgb.bytes[3 * i] = rgb.bytes[3 * i + 1] = rgb.bytes[3 * i + 2] = gray.bytes[i];
    return rgb;
}

} // namespace tess::pages
