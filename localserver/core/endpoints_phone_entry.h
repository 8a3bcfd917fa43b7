#pragma once

#include "core/api.h"
#include "core/server_config.h"

namespace localserver {

// The phone-number verification service's stand-in (phoneVerification/sendCode, phoneVerification/verifyCode) and
// the entry endpoints that need a verified master contact: entry/createOtp and entry/signUp (a new business),
// entry/createForgotOtp and entry/saveForgotPassword (a forgotten password). None takes a token.
//
// Texts meant for a phone (verification codes, a new business's first password) go to config.log, which stands in
// for the SMS gateway.
void registerPhoneEntryEndpoints(EndpointTable &table, const ServerConfig &config);

} // namespace localserver
