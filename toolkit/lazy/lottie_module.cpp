// The Lottie player (rlottie), a module loaded when the first animation is shown.
#include "toolkit/lazy/lottie_module.h"

#include <memory>
#include <string>

#include <rlottie.h>

#include "toolkit/lazy_module.h"

namespace toolkit {

// Owns the rlottie animation; callers see only an opaque pointer, which they free with release().
struct LottieAnimation {
    std::unique_ptr<rlottie::Animation> animation;
};

namespace {

LottieAnimation *load(const QByteArray &json)
{
    // Caching is turned off, so each load parses its own copy.
    std::unique_ptr<rlottie::Animation> animation =
        rlottie::Animation::loadFromData(json.toStdString(), std::string(), std::string(), false);
    // Data that rlottie cannot parse gives null, returned without allocating.
    if (!animation)
        return nullptr;
    return new LottieAnimation{std::move(animation)};
}

void release(LottieAnimation *animation)
{
    delete animation;
}

std::size_t frameCount(const LottieAnimation *animation)
{
    return animation->animation->totalFrame();
}

double frameRate(const LottieAnimation *animation)
{
    return animation->animation->frameRate();
}

// image must already be sized and 32-bit premultiplied; its row stride is passed, so padded rows
// are handled.
void render(LottieAnimation *animation, std::size_t frame, QImage &image)
{
    // rlottie draws premultiplied ARGB words, which is Qt's own premultiplied 32-bit layout.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), std::size_t(image.width()),
                             std::size_t(image.height()), std::size_t(image.bytesPerLine()));
    animation->animation->renderSync(frame, surface, true);
}

} // namespace

} // namespace toolkit

// A single static table of function pointers is built on the first call and returned untyped, for
// the loader to use as a LottieModule.
VARNELL_MODULE_EXPORT const void *varnell_lottie_module()
{
    static const toolkit::LottieModule table{&toolkit::load, &toolkit::release, &toolkit::frameCount,
                                             &toolkit::frameRate, &toolkit::render};
    return &table;
}
