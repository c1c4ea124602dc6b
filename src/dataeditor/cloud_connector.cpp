/*
 * Keeps a start-up flag that stays false, because the probe that fills it returns a constant.
 */
#include "dataeditor/cloud_connector.h"

namespace wm {

namespace {

bool cloudConnectorPresent = false;

} // namespace

bool CloudConnectorPresent() { return cloudConnectorPresent; }

bool ProbeCloudConnector() { return false; }

void CloudConnectorStartUp() { cloudConnectorPresent = ProbeCloudConnector(); }

} // namespace wm
