#pragma once

#include <string>
#include <string_view>
#include <vector>

// Dates, civilities, marital status, amounts and percentages written in
// French, so that every report words them alike. Amounts follow the display
// currency CodeMonnaie (services/ContexteDossier.h): euros when its first
// letter is "E" or "e", francs otherwise.

// A date (YYYYMMDD) in words. Prefix " le " (" en " for 1 January unless the
// day is forced); the weekday only with form 1; body by form: 0 "05/03/2025",
// 1 " 5 Mars 2025", 2 " 5-03-2025", 3 "2025". 1 January without a forced day
// writes only the year. Parts are joined as they are (" le  5 Mars 2025").
// Kept for the file names and messages made with it; a print writes
// DateImprimee.
std::string DateEnLettres(std::string_view date, bool jourSemaine, bool prefixe, int forme, bool jourForce);
// A date (YYYYMMDD) as the prints write it, day and month on two figures and
// no blank around: "05-03-2025"; 1 January without a forced day, the year
// alone ("2026").
std::string DateImprimee(std::string_view date, bool jourForce);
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

// Percentages as the prints write them, "," as decimal separator, " %" after
// when `signe` is set; empty for a value that is 0 to 4 decimals.
// TextePourcentage and ReelEnPourcentage take a rate (0.055 gives "5,50"),
// FormatPourcentage and FormatPourcentageReel a value already in percent.
std::string TextePourcentage(std::string_view nombre, bool signe, int decimales);
std::string ReelEnPourcentage(bool signe, int decimales, double valeur);
std::string FormatPourcentage(std::string_view nombre, bool signe, int decimales);
std::string FormatPourcentageReel(bool signe, int decimales, double valeur);
// The percentage formats for a sentence: "0,00" ("0,00 %") where they write
// nothing, so that no sentence reads "soit  net".
std::string TextePourcentagePhrase(std::string_view nombre, bool signe, int decimales);
std::string ReelEnPourcentagePhrase(bool signe, int decimales, double valeur);
std::string FormatPourcentagePhrase(std::string_view nombre, bool signe, int decimales);
std::string FormatPourcentageReelPhrase(bool signe, int decimales, double valeur);
// A percentage written with a decimal point (another program's, "2.50 %")
// as the prints write it ("2,50 %").
std::string PourcentageVirgule(std::string_view pourcentage);

// A number as the prints write it, rounded to at most `decimales` decimals
// and without the zeros that end them: integer figures grouped by thousands,
// a comma as decimal separator ("1", "1,5", "0,333", "12 500").
std::string NombreImprime(double valeur, int decimales);
// A count of months written as text ("*13.18", "  8.50"), the legal
// minimum's mark "*" in front, as the prints write it: the mark apart, two
// decimals at most, without the zeros that end them ("* 13,18", "8,5"); a
// text without a figure trimmed.
std::string MoisImprimes(std::string_view texte);
// The figures of a text as the prints write them: each word that is a plain
// number ("-1234.50", "0.9876", "28900") gets its integer figures grouped by
// thousands and a comma as decimal separator ("-1 234,50", "0,9876",
// "28 900"); a ratio of such numbers gets its decimal commas, its figures
// kept together ("21.00/27.00" gives "21,00/27,00"); the other words ("*",
// "€", "82221/89507") and the text's inner blanks are kept, its outer blanks
// trimmed.
std::string ChiffresImprimes(std::string_view texte);
// FormatMilliersDecimales as the prints write it, a comma as decimal
// separator ("-1234.50" gives "-1 234,50"); the screens keep the point.
std::string MilliersDecimalesImprimes(std::string_view texte);

// Terms joined as a sentence lists them: « A », « A et B », « A, B et C ».
std::string EnumerationFrancaise(const std::vector<std::string>& termes);
