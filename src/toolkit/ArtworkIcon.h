// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace daktylo::toolkit {

// The icon `name` of the artwork (":/name.svg"), for window icons and
// toolbar buttons. The sizes that windows ask for at 100, 125, 150, 175 and
// 200 % come from pictures rendered while the tutor was built
// (tools/artwork/render_artwork.cpp): showing them parses no SVG, a large
// part of the start-up's work otherwise. Any other size, and so any other scaling,
// is rendered from the SVG when first asked for, and looks alike.
QIcon artworkIcon(const QString& name);

}  // namespace daktylo::toolkit
