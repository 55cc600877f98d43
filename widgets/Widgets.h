/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

// Every control of the editor's widget kit.
#include "BackgroundDrawings.h"
#include "EComponent.h"
#include "HorizontalSwitch.h"
#include "HorizontalSwitch3.h"
#include "ImageHelpers.h"
#include "ImageToggleButton.h"
#include "OnOffKnob.h"
#include "Stepper.h"
#include "StepButton.h"
#include "TarvexSlider.h"
#include "TarvexSliderLookAndFeel.h"
#include "TarvexSyncSlider.h"
#include "ToggleValueBox.h"
#include "ValueBox.h"
#include "VerticalValueBox.h"
#include "VMChangeView.h"
#include "VMImage.h"
#include "VMImageKnob.h"
#include "VMSwitch.h"
#include "VMUICallback.h"
#include "WidgetFonts.h"
