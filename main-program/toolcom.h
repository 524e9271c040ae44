#pragma once
// The port dialog of the main program: the shared dialog of common/ui/portselect.h with its
// texts from the language table and the interface font.

#include "langtable.h"
#include "portselect.h"

#include <functional>

namespace progmain {

class frmToolCom : public ports::frmToolCom {
    Q_OBJECT
  public:
    // `port`: the program's current port, changed by OK (and restored by Cancel);
    // `text`: the language table; `font`: the interface font.
    frmToolCom(int& port, std::function<QString(int)> text, const QString& font,
               QWidget* parent = nullptr, radio::Language language = radio::Language::English)
        : ports::frmToolCom(port,
                            {text(lang::PortCaption), text(lang::PortSet), text(lang::PortLabel),
                             text(lang::Ok), text(lang::Cancel),
                             radio::say(radio::Text::NoPortToOpen, language)},
                            font, parent) {}
};

} // namespace progmain
