/*
 * The instruction texts are inline constants, so every file that includes them shares one
 * definition. Layout is carried inside the strings as runs of blanks, and the screens place
 * pictures in those gaps. helpGapAfter must remain an exact prefix of the second step, blanks
 * included, so that the gap after it can be found. Changing the number or length of blanks in a
 * step moves its bullet, number or help icon.
 */
#pragma once

#include <QString>
#include <array>

// How to use the tool: the texts that the instructions screen and the instructions window share.
namespace instructions {

// The double spaces and the trailing blanks are part of the text as it stands. Any screen that
// measures or joins these strings sees them too.
inline const QString intro = QStringLiteral(
    "The Quorlan is a field assessment tool for identifying the risks of nutrient losses from grazed paddocks and "
    "different management units to the off-farm environment. The risks of nutrient losses are estimated for various "
    "pathways: runoff, sub-surface lateral flow, leaching and gaseous emissions.  ");
inline const QString purpose = QStringLiteral(
    "This Index is not able to predict or quantify nutrient losses but rather estimate the risk of nutrient "
    "movement.  The Index is designed to identify the relative risk of nutrient losses occurring from different "
    "areas on a farm on an annual basis, and should be used to help make decisions about how to change management to "
    "reduce overall risk. It is not intended for use on a daily basis i.e when making decisions about when to apply "
    "fertiliser. Best management practices should be applied throughout any given year.");
// The heading shown above the four steps.
inline const QString stepsHeading = QStringLiteral("To use the Index, follow these steps");
// Each step begins with blanks that leave room for its bullet or number picture.
inline const std::array<QString, 4> steps{
    QStringLiteral("     Assess each paddock or land management unit of the farm individually. If two or more "
                   "paddocks are physically similar and are managed in the same way, then these paddocks can be "
                   "assessed as one management unit."),
    QStringLiteral("     Use the Help windows        throughout the Index to assist in choosing the appropriate "
                   "factor.  A brief explanation of each factor in the Index is given in the TVOK Technical Manual."),
    QStringLiteral("      A response to all the factors must be chosen for the tool to work  "),
    QStringLiteral("      On the Report Page, if a High risk of nutrient loss is predicted then consider changing "
                   "management practices to lower the risk.  Refer to the page linked by the button labelled "
                   "\"Management options to reduce loss of P and N\"  for management suggestions."),
};
// The help icon sits in the gap of blanks after these words of the second step.
inline const QString helpGapAfter = QStringLiteral("     Use the Help windows");
// The closing lines are kept as separate constants, so that a screen can place each one on a line
// of its own.
inline const QString manual = QStringLiteral("Refer to the user manual for further details.");
inline const QString website = QStringLiteral("The user manual can be downloaded from www.harwend.com.au");
inline const QString themes = QStringLiteral("Select 'Themes' and 'Nutrient Management'");

} // namespace instructions
