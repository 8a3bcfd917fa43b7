#pragma once

#include "modules/dashboard/controllers/connected_screen.h"

// The symbols of the dashboard menu and frame. Only FontAwesome 4, the community Material Design Icons and Google's
// Material icons are installed; symbols of other fonts are drawn with the nearest symbol of these.
namespace menu_icons {

using Family = toolkit::IconFamily;

inline MenuIcon fa(char32_t code)
{
    return {Family::FontAwesome, code};
}
inline MenuIcon mdi(char32_t code)
{
    return {Family::MaterialDesignIcons, code};
}
inline MenuIcon material(char32_t code)
{
    return {Family::MaterialIcons, code};
}

inline MenuIcon home()
{
    return fa(61461);
}
inline MenuIcon accounts()
{
    return fa(62137);
}
inline MenuIcon purchase()
{
    return fa(0xF217);
} // cart-plus: the Material Design Icons symbol is newer than the installed font
inline MenuIcon currentStock()
{
    return fa(0xF1B3);
} // cubes, for the boxes of Font Awesome 5
inline MenuIcon sale()
{
    return fa(0xF290);
} // shopping bag: the Material Design Icons symbol is newer than the installed font
inline MenuIcon search()
{
    return fa(0xF002);
}
inline MenuIcon searchPreOwned()
{
    return fa(0xF00E);
} // search-plus
inline MenuIcon reports()
{
    return fa(0xF080);
} // bar chart, for Foundation's report symbol
inline MenuIcon holdPending()
{
    return fa(62097);
}
inline MenuIcon saleValue()
{
    return fa(0xF201);
} // line chart, for Foundation's graph symbol
inline MenuIcon saleReport()
{
    return fa(0xF15C);
} // text file
inline MenuIcon allExchange()
{
    return fa(0xF0EC);
} // exchange, for Font Awesome 5's exchange-alt
inline MenuIcon preOwned()
{
    return mdi(983627);
}
inline MenuIcon purchaseUsed()
{
    return mdi(983314);
}
inline MenuIcon profitLoss()
{
    return fa(0xF24E);
} // balance scale
inline MenuIcon otherSale()
{
    return fa(0xF291);
} // shopping basket
inline MenuIcon otherSearch()
{
    return fa(0xF002);
}
inline MenuIcon settings()
{
    return material(0xE8B8);
}
inline MenuIcon modelBrand()
{
    return fa(0xF02C);
} // tags, for the Octicons tag symbol
inline MenuIcon typeColor()
{
    return fa(0xF1FC);
} // paint brush
inline MenuIcon financeMethods()
{
    return fa(0xF0D6);
} // money, for Font Awesome 5's finance symbol
inline MenuIcon lockOutlined()
{
    return material(0xE899);
} // lock_outline: the outlined style of the lock
// A main tab the page controls refuse (no_encryption).
inline MenuIcon refused()
{
    return material(0xE641);
}

inline MenuIcon menu()
{
    return material(0xE5D2);
}
inline MenuIcon notifications()
{
    return material(59383);
}
inline MenuIcon reload()
{
    return mdi(984147);
}
inline MenuIcon call()
{
    return material(61666);
} // support_agent
inline MenuIcon darkTheme()
{
    return material(0xE3A9);
} // brightness_3, for the Ionicons moon
inline MenuIcon lightTheme()
{
    return material(0xE430);
} // wb_sunny, for the Ionicons sun
inline MenuIcon logout()
{
    return material(0xEA77);
} // login: the footer's sign-out button
inline MenuIcon arrowRight()
{
    return material(0xE315);
}
// The settings drawer's options.
inline MenuIcon businessInfo()
{
    return material(0xE8D1);
} // store
inline MenuIcon softwarePreset()
{
    return material(0xE429);
} // tune
inline MenuIcon changePassword()
{
    return material(0xF042);
} // password
inline MenuIcon signOut()
{
    return material(0xE9BA);
} // logout

} // namespace menu_icons
