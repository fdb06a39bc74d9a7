/*
 * Takes a credit's status and account and keeps neither.
 */
#include "table/presentation/PointsExpPanel.h"

namespace Varnel::Games {

void PointsExpPanel::SetKillCard(ExpStatus, const std::string&) {}

}  // namespace Varnel::Games
