/*
 * Holds the current theme's colours and frame settings, filled as a whole by one of two presets.
 * CreateSkinParam builds the object and Load picks the preset from the stored setting.
 */
#include "skins/cskinparam.h"

#include "app/globals.h"
#include "platform/text.h"

std::unique_ptr<cSkinParam> SkinParam;

cSkinParam::cSkinParam()
{
    // Gives each colour a usable value even if Load never runs or raises.
    BlackNight();
}

void cSkinParam::LightBlue()
{
    m_BackColor = 0xE0E0E0;
    m_BackColorGFX = 0xE0E0E0;
    m_FillColorLGFX = 0xFFFFFF;
    m_FillColorDGFX = 0xFFFFFF;
    m_BorderColorGFX = 0xFFC0C0;
    m_ShadowShowGFX = true;
    m_ShadowOpacityGFX = 30;
    m_ShadowDepthGFX = 4;
    m_FrameStyleGFX = 0;
    m_LynxTheme = 3;
    m_LynxHeaderColor = 0x80000008;
}

void cSkinParam::BlackNight()
{
    m_BackColor = 0x000000;
    m_BackColorGFX = 0x000000;
    m_FillColorLGFX = 0xE0E0E0;
    m_FillColorDGFX = 0x040404;
    m_BorderColorGFX = 0xD06020;
    m_ShadowShowGFX = true;
    m_ShadowOpacityGFX = 30;
    m_ShadowDepthGFX = 4;
    m_FrameStyleGFX = 0;
    m_LynxTheme = 4;
    m_LynxHeaderColor = 0xFFFFFF;
}

void cSkinParam::Load()
{
    m_Theme = platform::CLngText(GetConfig(QStringLiteral("Theme"), QStringLiteral("1")));
    SetTheme(m_Theme);
}

void cSkinParam::SetTheme(int32_t aTheme)
{
    // A preset overwrites the colour and frame fields, so values set one by one before are lost.
    switch (aTheme) {
    case 0:
        m_Theme = 0;
        LightBlue();
        break;
    case 1:
        m_Theme = 1;
        BlackNight();
        break;
    default:
        break;
    }
}

void CreateSkinParam()
{
    // Replaces and deletes any earlier object, so pointers to it must not be kept.
    SkinParam = std::make_unique<cSkinParam>();
    SkinParam->Load();
}
