#pragma once

#include "features/comms/data/render_context.h"
#include "features/comms/domain/template_language.h"

namespace dv {

class AppDatabaseTables;
class DbSession;

// The context with the contract derived from the installment and the primary
// tenant derived from the contract, where they were not given. Owners and
// tickets are never derived.
RenderContext widenContext(DbSession& s, const RenderContext& ctx);

// The values of the template variables for a context, formatted in the
// message's language (dates in both calendars, money with the message's
// currency word, extra fields as "cf_" + field key). Records that are not
// found contribute nothing. Runs inside a database job; a database error or a
// stored date that cannot be read throws.
TemplateVars resolveVariables(DbSession& s, const AppDatabaseTables& tables, const RenderContext& ctx);

}  // namespace dv
