#pragma once

// Makes the control factory build the document editors from their layout
// type codes. The program calls it once, right after SInit, as do test
// programs that build editors from layouts; until then those codes stay
// unknown to the factory.
void SRegisterEditorControls();
