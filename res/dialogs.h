// The program's two dialog templates, as data.
#pragma once

#include "platform/resources/resources.h"

res::DialogTemplate MakeCalculatorTemplate();
res::DialogTemplate MakeAboutTemplate();
