#pragma once

#include "core/store.h"

#include <cstdint>

namespace localserver::demo {

// The demo tenant lives on loopback only; its sign-in data is printed at start and written in the README.
inline constexpr const char *tenantName = "demo";
inline constexpr const char *countryCode = "91";
// The registered master contact of the demo business ("Registered Master Contact" on the sign-in screen).
inline constexpr const char *masterContact = "9876543210";
// The login of "Let's Try Demo!": the same ten digits as master contact, user name and password.
inline constexpr const char *demoUser = "9876543210";
inline constexpr const char *demoPassword = "9876543210";
// The owner's administrator login.
inline constexpr const char *adminUser = "9123456780";
inline constexpr const char *adminPassword = "owner@demo1";
// A login on the restricted "Sales Desk" level.
inline constexpr const char *salesDeskUser = "9123456781";
inline constexpr const char *salesDeskPassword = "desk@demo1";

// Creates the tenant "demo" with a business profile, access levels, staff logins, masters, about 40 models,
// a few hundred units, members, purchases and some days of sales up to the day of nowMillis. The same content
// every time (ids, SKUs, amounts); dates are counted back from nowMillis. Call inside a transaction, once.
void seed(Store &store, std::int64_t nowMillis);

} // namespace localserver::demo
