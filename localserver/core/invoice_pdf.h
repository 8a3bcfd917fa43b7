#pragma once

#include "core/json.h"

#include <string>

namespace localserver {

enum class InvoiceKind { Sale, OtherSale };

struct InvoicePrintOptions {
    bool original = true;   // "ORIGINAL" or "DUPLICATE"
    bool showHeader = true; // the business header at the top
};

// Renders a sale or other-sale invoice (in reply form, references embedded) with the business profile as an A4
// PDF and returns its bytes. Needs a QGuiApplication; throws std::runtime_error when rendering fails.
std::string renderInvoicePdf(const Json &business, const Json &invoice, InvoiceKind kind,
                             const InvoicePrintOptions &options);

// "Rupees One Lakh Twenty Thousand Only" for 120000: the amount in words in the Indian numbering system.
std::string amountInWords(double amount);

// A SKU with every character but the last four replaced by "X".
std::string maskSku(const std::string &sku);

} // namespace localserver
