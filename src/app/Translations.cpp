// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Translations.h"

#include <wx/translation.h>

#include <clocale>
#include <filesystem>
#include <system_error>

namespace
{
const char* const Domain = "mandoro";
} // namespace

void LoadTranslations()
{
    // A language whose locale the system has not generated could not be
    // shown in the terminal: the program stays in English then.
    if (!std::setlocale(LC_ALL, ""))
        return;

    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
    {
        const std::filesystem::path dir = program.parent_path();
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix((dir / "locale").string());
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
            (dir / ".." / "share" / "locale").lexically_normal().string());
    }

    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->AddStdCatalog();
    translations->AddCatalog(Domain);
}
