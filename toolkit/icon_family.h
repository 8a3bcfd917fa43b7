#pragma once

namespace toolkit {

// The icon fonts a symbol can come from. Apart from IconFont (toolkit/widgets/icon_font.h), which draws them, so
// that code naming a symbol (a menu entry's icon) needs no drawing code.
enum class IconFamily {
    FontAwesome,         // Font Awesome 4
    MaterialDesignIcons, // the community Material Design Icons
    MaterialIcons,       // Google's Material icons
};

} // namespace toolkit
