#pragma once

#include <string>
#include <string_view>

// Dates, civilities, marital status, amounts and percentages written in
// French, so that every report words them alike. Amounts follow the display
// currency CodeMonnaie (services/ContexteDossier.h): euros when its first
// letter is "E" or "e", francs otherwise.

// A date (YYYYMMDD) in words. Prefix " le " (" en " for 1 January unless the
// day is forced); the weekday only with form 1; body by form: 0 "05/03/2025",
// 1 " 5 Mars 2025", 2 " 5-03-2025", 3 "2025". 1 January without a forced day
// writes only the year. Parts are joined as they are (" le  5 Mars 2025").
std::string DateEnLettres(std::string_view date, bool jourSemaine, bool prefixe, int forme, bool jourForce);
// The word ending agreed with the sex code (1 masculine, anything else
// feminine): "é", "f", "s", "i" become "ée", "ve", "se", "ie"; "e" stays;
// any other ending gives an empty text.
std::string AccordGenre(std::string_view sexe, std::string_view terminaison);
// "Mr"/"Monsieur" (1), "Mme"/"Madame" (2), "Melle"/"Mademoiselle" (3); the
// swapped flag exchanges 1 and 2; any other code gives an empty text.
std::string Civilite(std::string_view code, bool court, bool inverse);
// Marital status word (C, M, V, P, D, U; anything else "célibataire"),
// agreed with the sex code.
std::string SituationFamille(std::string_view code, std::string_view sexe);

// A whole amount in the display currency with thousands separators
// ("1 234 567", "- 123 456"), and " €" or " Frs" when asked; empty when it
// rounds to 0.
std::string FormatMontant(bool avecMonnaie, double montant);
// FormatMontant for a sentence: "0" (or "0 €") where FormatMontant writes
// nothing, so that no sentence reads "s'élève à ." at 0.
std::string FormatMontantPhrase(bool avecMonnaie, double montant);
// FormatMontant of a number typed as text (a comma is a decimal point).
std::string FormatMontantTexte(std::string_view montant, bool avecMonnaie);
// FormatMontantPhrase of a number typed as text.
std::string FormatMontantTextePhrase(std::string_view montant, bool avecMonnaie);
// The amount (given in euros) in the display currency, written by
// ReelEnChaine with that width and decimals.
std::string MontantEnMonnaie(int largeur, int decimales, double montant);
// "euros" / "€", or "francs" / "Frs".
std::string LibelleMonnaie(bool libelleLong);

// Percentages, "." as decimal point, " %" after when `signe` is set; empty for
// a value that is 0 to 4 decimals. TextePourcentage and ReelEnPourcentage take
// a rate (0.055 gives "5.50"), FormatPourcentage and FormatPourcentageReel a
// value already in percent.
std::string TextePourcentage(std::string_view nombre, bool signe, int decimales);
std::string ReelEnPourcentage(bool signe, int decimales, double valeur);
std::string FormatPourcentage(std::string_view nombre, bool signe, int decimales);
std::string FormatPourcentageReel(bool signe, int decimales, double valeur);
// The percentage formats for a sentence: "0.00" ("0.00 %") where they write
// nothing, so that no sentence reads "soit  net".
std::string TextePourcentagePhrase(std::string_view nombre, bool signe, int decimales);
std::string ReelEnPourcentagePhrase(bool signe, int decimales, double valeur);
std::string FormatPourcentagePhrase(std::string_view nombre, bool signe, int decimales);
std::string FormatPourcentageReelPhrase(bool signe, int decimales, double valeur);
// A percentage as a person reads a rate in a legend, its table and its
// parameter list: the decimal point of these formats written as a comma
// ("2.50 %" gives "2,50 %").
std::string PourcentageVirgule(std::string_view pourcentage);
