/*
 * Builds the table of formats on first use and finds one by its exact name; returned pointers
 * point into that lasting table.
 */
#include "exchangeformat.h"

namespace orva {

const QList<ExchangeFormat> &exchangeFormats()
{
    static const QList<ExchangeFormat> formats = { poFormat(), xliffFormat(), tmxFormat() };
    return formats;
}

const ExchangeFormat *exchangeFormat(QStringView name)
{
    for (const ExchangeFormat &format : exchangeFormats()) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

} // namespace orva
