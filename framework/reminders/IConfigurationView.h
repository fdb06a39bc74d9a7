#pragma once

// What the push prompt needs of the settings screen: to redraw its push toggle.
class IConfigurationView {
  public:
    virtual ~IConfigurationView() = default;
    virtual void UpdateSliderPush() = 0;
};

// Until the settings screen is built there is no toggle to redraw.
class ConfigurationViewStandIn : public IConfigurationView {
  public:
    void UpdateSliderPush() override {}
};
