#pragma once

#include "dataModels/core/record_io.h"

// The shop's profile: identity, address, bank details, invoice texts and the presets that switch features on and
// off. Server model "BusinessInfo".
struct BusinessInfo {
    QString id;
    QString businessName;
    QString countryCode; // calling code; "91" switches on the state list and ten-digit contacts
    QString businessTagline;
    QString businessContact;
    QString businessAdditionalContact;
    QString businessWebsite;
    QString businessEmail;
    QString ownerName;
    QString address;
    QString city;
    QString state;
    QString country;
    QString pinCode;
    QString mapLocation;
    QString twitterBusiness;
    QString facebookBusiness;
    QString instagramBusiness;
    QString whatsappBusiness;
    QString profileImage;
    QString businessGst;
    QString invoiceWishes;
    QString termsConditions;
    qint64 stockAge = 0;
    QString regPrefix; // start of invoice numbers
    QString bankName;
    QString bankBranchName;
    QString bankType; // "Saving" or "Current"
    QString bankHolder;
    QString bankNumber;
    QString bankIfsc;
    bool printLogo = false;
    bool printBankDetails = false;
    bool showPrintHeader = false;    // initial state of the print page's header switch
    bool whatsAppOnSale = false;     // share the invoice on each sale
    bool autoSkuOnAddToCart = false; // new SKU after each unit added to the purchase cart
    bool emailOnRegister = false;
    bool emailOnLogin = false;
    QString mailUser;    // kept by the server; a secret, never shown or logged
    QString mailPass;    // kept by the server; a secret, never shown or logged
    QString appId;       // kept by the server; a secret, never shown or logged
    QString appAuthId;   // kept by the server; a secret, never shown or logged
    qint64 smsLimit = 0; // remaining WhatsApp message balance
    qint64 walletAmount = 0;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    QString softVersion; // release note last acknowledged

    static constexpr auto fields()
    {
        using R = BusinessInfo;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("businessName", &R::businessName), field("countryCode", &R::countryCode),
            field("businessTagline", &R::businessTagline), field("businessContact", &R::businessContact),
            field("businessAdditionalContact", &R::businessAdditionalContact),
            field("businessWebsite", &R::businessWebsite), field("businessEmail", &R::businessEmail),
            field("ownerName", &R::ownerName), field("address", &R::address), field("city", &R::city),
            field("state", &R::state), field("country", &R::country), field("pinCode", &R::pinCode),
            field("mapLocation", &R::mapLocation), field("twitterBusiness", &R::twitterBusiness),
            field("facebookBusiness", &R::facebookBusiness), field("instagramBusiness", &R::instagramBusiness),
            field("whatsappBusiness", &R::whatsappBusiness), field("profileImage", &R::profileImage),
            field("businessGst", &R::businessGst), field("invoiceWishes", &R::invoiceWishes),
            field("termsConditions", &R::termsConditions), field("stockAge", &R::stockAge),
            field("regPrefix", &R::regPrefix), field("bankName", &R::bankName),
            field("bankBranchName", &R::bankBranchName), field("bankType", &R::bankType),
            field("bankHolder", &R::bankHolder), field("bankNumber", &R::bankNumber), field("bankIfsc", &R::bankIfsc),
            field("printLogo", &R::printLogo), field("printBankDetails", &R::printBankDetails),
            field("showPrintHeader", &R::showPrintHeader), field("whatsAppOnSale", &R::whatsAppOnSale),
            field("autoSkuOnAddToCart", &R::autoSkuOnAddToCart), field("emailOnRegister", &R::emailOnRegister),
            field("emailOnLogin", &R::emailOnLogin), field("mailUser", &R::mailUser), field("mailPass", &R::mailPass),
            field("appId", &R::appId), field("appAuthId", &R::appAuthId), field("smsLimit", &R::smsLimit),
            field("walletAmount", &R::walletAmount), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt), field("softVersion", &R::softVersion));
    }
    VARNELL_RECORD(BusinessInfo)
};

namespace business_info {

// JSON object of the business profile → the record; throws records::ParseError.
BusinessInfo businessInfoFromJson(QByteArrayView json);

} // namespace business_info
