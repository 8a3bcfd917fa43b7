#pragma once

#include <cstddef>

#include <QByteArray>
#include <QImage>

namespace toolkit {

// A parsed Lottie animation; only the module knows what it holds.
struct LottieAnimation;

// The Lottie player (rlottie) behind LottieView, a module loaded when the first animation is shown (lazy_module.h).
struct LottieModule {
    // The parsed animation, or null when the data is not a Lottie animation. No shared cache: each view owns its
    // model, so nothing outlives the widgets that use it.
    LottieAnimation *(*load)(const QByteArray &json);
    void (*release)(LottieAnimation *animation);
    std::size_t (*frameCount)(const LottieAnimation *animation);
    double (*frameRate)(const LottieAnimation *animation);
    // Draws frame (below frameCount) into image, which is premultiplied 32-bit ARGB and cleared.
    void (*render)(LottieAnimation *animation, std::size_t frame, QImage &image);
};

inline constexpr const char *lottieModuleName = "toolkit_lottie";
inline constexpr const char *lottieModuleEntry = "varnell_lottie_module";

} // namespace toolkit
