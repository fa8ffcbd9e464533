// The host stand-in: builds the host's database (schema, server packages, demo data) on the
// embedded engine.
//
//   auto db = ora::Database::OpenMemory("t1");
//   hostsim::InitializeDatabase(*db, rolePassword);   // packages, login check, role, schema, demo data
//   auto s = db->Connect("ANA", "ana2024");
//   hostsim::EnableRole(*s, rolePassword);              // as the host does on its connection
//
// The host's users reach its tables and packages only through the role TORVA_USER
// (schema/security.sql holds the grants). The role's password is a secret of the installation: it
// comes from the settings, is never logged or shown, and goes into SQL text only after
// ValidRolePassword accepted it.
#pragma once

#include "hostsim/packages/Packages.h"
#include "oracle/Engine.h"

namespace hostsim {

// Creates every table, view, index and sequence of the host's schemas.
void CreateSchema(ora::Session& session);
// Fills the demo company (companies, users, employees, customers, agents, products, prices,
// orders ...). Needs the schema.
void LoadDemoData(ora::Session& session);
// The role through which the host's users work, and whether a text may be its password: 29
// upper-case letters and digits, as the library's settings hold it (30, Oracle's longest password,
// is taken too); anything shorter is refused.
constexpr const char* kUserRole = "TORVA_USER";
constexpr int kRolePasswordLength = 29;
bool ValidRolePassword(const String& password);
// What ValidRolePassword asks for, for messages.
constexpr const char* kRolePasswordForm = "29 upper-case letters and digits (30 at most)";

// Registers the packages and the login check, creates the role TORVA_USER with the password, the
// schema with its users and grants and, when asked, the demo data, all in one transaction: on
// failure nothing is left behind. An invalid role password raises before anything is done.
void InitializeDatabase(ora::Database& db, const String& rolePassword, bool demoData = true);

// Adds count generated orders of company 1 (one to three items each) to a database with the demo
// data, inside the session's transaction: the demo's customers, agents and products, dates over 2024,
// every state. The same count gives the same rows; their keys lie above the sequences' reach.
void GenerateOrders(ora::Session& session, int count);

// Enables the role TORVA_USER on a connection (SET ROLE ... IDENTIFIED BY), as the host does on its
// own. ORA-01979 for a wrong password, ORA-01924 for a user the role is not granted to.
void EnableRole(ora::Session& session, const String& rolePassword);

// Names of the embedded scripts, in load order ("schema/torva.sql", ..., "data/torva_ven.sql").
std::vector<String> ScriptNames();

}  // namespace hostsim
