#pragma once

#include "core/pdf/doc_brand.h"

#include <QString>

#include <optional>

namespace dv {

// The four placements of the "pdf_layout" setting. An absent name placement is
// the shared default (the header then moves it beside a logo); a stored one,
// even with the default numbers, is kept as stored.
struct DocLayout {
    DocPlacement logo = DocBrand::defaultLogoPlacement();
    std::optional<DocPlacement> storedName;
    DocPlacement signature = DocBrand::defaultSignaturePlacement();
    DocPlacement stamp = DocBrand::defaultStampPlacement();

    DocPlacement name() const { return storedName.value_or(DocBrand::defaultNamePlacement()); }
};

// Never fails: absent, empty or unreadable text (not JSON, not an object, a
// member value present but not a number) gives the four defaults. Integers read as numbers.
DocLayout decodeLayout(const std::optional<QString>& text);

// {"logo":{…},"name":{…},"signature":{…},"stamp":{…}}, members x, y, w in that
// order, decimals such as 0.0, no spaces; all four items always.
QString encodeLayout(const DocPlacement& logo, const DocPlacement& name, const DocPlacement& signature,
                     const DocPlacement& stamp);

}  // namespace dv
