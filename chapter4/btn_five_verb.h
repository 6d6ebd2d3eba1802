#pragma once
// On each cell of chapter four's verb table: a press shows that cell's explanation in the
// explanation box. The cell's label object is named "<display row>_<column>" by the table.
#include "engine/core/component.h"

class Btn_FiveVerb : public engine::Component {
public:
    void Btn_Explain();
};
