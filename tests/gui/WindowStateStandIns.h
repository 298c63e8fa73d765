#pragma once

#include <string>
#include <vector>

// One call of SGui::LoadPlacement or SavePlacement as the stand-ins saw it.
struct PlacementCall
{
    bool load;
    std::string company;
    std::string application;
    std::string name;
    // The window was on screen at the call.
    bool shown;
};

extern std::vector<PlacementCall> g_placementCalls;
