#pragma once

#include "platform/chart/Graphique.h"

#include <functional>
#include <string>
#include <vector>

// The chart builder: turns a chart descriptor (lines "KEYWORD=content") into a
// chart and returns it as a Windows metafile.
class Tgraphe {
public:
    // Series numbers 1 to `nombreSeries` (10, the most a report uses; at
    // most 13) are accepted.
    explicit Tgraphe(int nombreSeries = 10);

    // Builds the chart; an empty metafile when the descriptor cannot be read
    // (its message has then been shown).
    MetafileWindows ConstruitGraphe(const std::vector<std::string>& descripteur);

    // The chart of the last build, as read from the descriptor.
    const Graphique& graphique() const { return graphique_; }
    const std::string& nomGraphe() const { return nomGraphe_; }
    const std::string& extensionGraphe() const { return extension_; }
    const std::string& trace() const { return trace_; }
    int facteurEchelle() const { return facteur_; }

    // Where the builder's messages go; by default an error through the gateway.
    static std::function<void(const std::string&)>& afficheMessage();

private:
    struct Echec { };

    void reinitialise();
    void traceLigne(const std::string& mot, const std::vector<std::string>& parties);
    void parametre(const std::string& contenu);
    void police(const std::string& contenu);
    SerieGraphique& serie(int numero);
    void etiquettesInclinees(const std::string& contenu);

    Graphique graphique_;
    bool seriesCreees_ = false;
    std::string extension_;
    std::string nomGraphe_;
    bool emphase_ = false;
    int compteurEtiquettes_ = 0;
    size_t plusGrandNombrePoints_ = 0;
    std::vector<std::string> etiquettesEnAttente_;
    std::string trace_;
    int facteur_ = 1;
    int nombreSeries_ = 10;
};

// A Windows colour text of a descriptor: "0" to "15" a palette entry, else a
// decimal number or "$" and hexadecimal digits.
CouleurWindows CouleurDescripteur(const std::string& texte);
