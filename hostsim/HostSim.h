// The host stand-in: builds the host's database (schema, server packages, demo data) on the
// embedded engine.
//
//   auto db = ora::Database::OpenMemory("t1");
//   hostsim::RegisterPackages(*db);            // routines + login check (hostsim/packages/Packages.h)
//   auto admin = db->ConnectAs("SYS");
//   hostsim::CreateSchema(*admin);
//   hostsim::LoadDemoData(*admin);
//
// or in one call: hostsim::InitializeDatabase(*db, /*demoData=*/true).
#pragma once

#include "hostsim/packages/Packages.h"
#include "oracle/Engine.h"

namespace hostsim {

// Creates every table, view, index and sequence of the host's schemas.
void CreateSchema(ora::Session& session);
// Fills the demo company (companies, users, employees, customers, agents, products, prices,
// orders ...). Needs the schema.
void LoadDemoData(ora::Session& session);
// Registers the packages and the login check, creates the schema and, when asked, loads the demo
// data, all in one transaction: on failure nothing is left behind.
void InitializeDatabase(ora::Database& db, bool demoData = true);

// Names of the embedded scripts, in load order ("schema/torva.sql", ..., "data/torva_ven.sql").
std::vector<String> ScriptNames();

}  // namespace hostsim
