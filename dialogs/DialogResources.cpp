/*
 * Keeps the one DialogResources object that the dialog layers read. It is built on first use from
 * ResManager2 and the settings' Resources folder, and tests can replace it whole. Each getter
 * falls back to an empty image, sprite or folder when its function is unset.
 */
#include "dialogs/DialogResources.h"

#include "base/AppSettings.h"
#include "app/ResManager2.h"

namespace {
DialogResources MakeProgramResources()
{
    DialogResources r;
    // The art tool's lists are not part of the preload: their pictures come on first use.
    r.image = [](const std::string& name) { return ResManager2::Instance()->GetImage(name, true); };
    r.sprite = [](const std::string& name) { return ResManager2::Instance()->GetSprite(name); };
    r.resourcesDir = [] { return GetGlobalSettings().GetResourcesDir(); };
    return r;
}
} // namespace

clan::Image DialogResources::GetImage(const std::string& name) const { return image ? image(name) : clan::Image(); }

clan::Sprite DialogResources::GetSprite(const std::string& name) const
{
    return sprite ? sprite(name) : clan::Sprite();
}

std::string DialogResources::LayoutPath(const std::string& file) const
{
    // An unset folder function leaves the bare file name.
    return (resourcesDir ? resourcesDir() : std::string()) + file;
}

DialogResources& GetDialogResources()
{
    // The object is built on the first call; SetDialogResources assigns over this same object, so
    // every later call sees the replacement.
    static DialogResources resources = MakeProgramResources();
    return resources;
}

void SetDialogResources(const DialogResources& resources) { GetDialogResources() = resources; }
