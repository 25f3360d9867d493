/*
 * Runs each grapher test in its own temporary work folder and collects the text of message boxes
 * instead of showing them, so a test can compare exactly what the person would be told.
 */
#pragma once

#include "print/Grapheur.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The lines of a text, without their ends.
inline std::vector<std::string> lignes(const std::string& texte)
{
    std::vector<std::string> resultat;
    std::istringstream flux(texte);
    // Splits at "\n" only: a "\r" before it stays on the line, and an empty text gives no lines.
    for (std::string l; std::getline(flux, l);)
        resultat.push_back(l);
    return resultat;
}

class GrapheurTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDossierContext();
        RepertoireTravail = dir.path().string() + "/";
        setMessageBoxResponder([this](const std::string&, const std::string& message, uint16_t) {
            messages.push_back(message);
            return 1;
        });
    }
    void TearDown() override
    {
        // The responder holds this fixture's address, so it is removed before the fixture goes.
        setMessageBoxResponder({});
        setGrapherProgram({});
        setGrapherTimeLimit({});
        NomGraphe.clear();
        resetDossierContext();
    }

    std::filesystem::path fichierCommandes() const { return dir.path() / "fichier1.txt"; }

    GatewayRecorder gateway;
    TempDir dir;
    std::vector<std::string> messages;
};
