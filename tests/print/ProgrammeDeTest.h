/*
 * Redirects process-wide settings to a test's own folder tree for as long as one object lives. The
 * initialiser list saves the current strings and environment values before the constructor body
 * overwrites them, and the destructor writes those copies back. Since this state is shared by the
 * whole process, overlapping objects must be destroyed in reverse order of creation.
 */
#pragma once

#include "print/SysVek.h"
#include "services/ContexteDossier.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// The IFC edition installed in `racine` for a test: its program folder PROG,
// its work folder and its PARAM.DTA; with `maison`, the person's home too
// (HOME, XDG_CONFIG_HOME). Everything is put back as found when it goes.
class ProgrammeDeTest {
public:
    explicit ProgrammeDeTest(const std::filesystem::path& racine,
                             const std::optional<std::filesystem::path>& maison = std::nullopt)
        : travail_(RepertoireTravail)
        , param_(CheminParamDTA)
        , code_(CodeLogiciel)
        , home_(variable("HOME"))
        , config_(variable("XDG_CONFIG_HOME"))
        , maison_(maison.has_value())
    {
        // Folders come before any setting changes: if creation throws, the destructor won't run,
        // but nothing needs restoring yet.
        std::filesystem::create_directories(racine / "PROG");
        std::filesystem::create_directories(racine / "travail");
        if (maison) {
            ::setenv("HOME", maison->c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (*maison / ".config").c_str(), 1);
        }
        FixeDossierProgramme(racine / "PROG");
        // With `racine` "/tmp/t" this gives "/tmp/t/travail/", final slash included; PARAM.DTA
        // below is only named, not created.
        RepertoireTravail = (racine / "travail").string() + "/";
        CheminParamDTA = (racine / "PARAM.DTA").string();
        CodeLogiciel = "IFC";
    }
    ~ProgrammeDeTest()
    {
        FixeDossierProgramme({});
        RepertoireTravail = travail_;
        CheminParamDTA = param_;
        CodeLogiciel = code_;
        if (maison_) {
            remet("HOME", home_);
            remet("XDG_CONFIG_HOME", config_);
        }
    }
    // A copy would restore the saved values a second time.
    ProgrammeDeTest(const ProgrammeDeTest&) = delete;
    ProgrammeDeTest& operator=(const ProgrammeDeTest&) = delete;

private:
    static std::optional<std::string> variable(const char* nom)
    {
        // The text is copied because a later setenv may invalidate getenv's pointer.
        const char* valeur = std::getenv(nom);
        return valeur ? std::optional<std::string>(valeur) : std::nullopt;
    }
    static void remet(const char* nom, const std::optional<std::string>& valeur)
    {
        // Unset and empty stay distinct: nullopt removes the variable, "" sets it empty.
        if (valeur)
            ::setenv(nom, valeur->c_str(), 1);
        else
            ::unsetenv(nom);
    }

    std::string travail_, param_, code_;
    std::optional<std::string> home_, config_;
    bool maison_;
};
