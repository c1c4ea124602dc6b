#pragma once
// The cloud connector of the zVan well-data service is an outside automation
// object that has no counterpart on this platform: the program never finds it,
// and the data editor's import command shows the service's information page.

namespace wm {

// Whether the connector was found at start-up: never.
bool CloudConnectorPresent();
// Whether the connector is installed: there is nothing to look for, so no.
bool ProbeCloudConnector();
// The data editor's start-up step for the connector: nothing is created, no
// automation is initialised and nothing is probed beyond ProbeCloudConnector.
void CloudConnectorStartUp();

} // namespace wm
