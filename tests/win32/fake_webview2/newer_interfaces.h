// The newest interface of each family that the simulated engine's objects implement, with the
// features that add methods of newer versions chained on as templates over their base:
// `template <class Base> class Feature : public Base { ...overrides... };`. A feature's state
// sits in a plain base of its own, which its steps reach with dynamic_cast from the
// ICoreWebView2* (or controller) that register_step() hands them.
#pragma once

#include "fake_features.h"

namespace fake {

using WebViewNewest = PageFeatures<ICoreWebView2_27Stub>;
using ControllerNewest = ControllerFeatures<ICoreWebView2Controller4Stub>;
using SettingsNewest = ICoreWebView2Settings9Stub;
using EnvironmentNewest = EnvironmentFeatures<ICoreWebView2Environment14Stub>;

}  // namespace fake
