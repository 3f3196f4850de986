#include "app/router/section_pages.h"

namespace dv {

// Each screen joins the router with one line here, for example:
//   pages.setSectionPage(Section::Contracts, [](const PageContext& c) { return new ContractsScreen(c.scope); });
//   pages.setDetailPage(Section::Contracts, [](const PageContext& c) {
//       return new ContractDetailScreen(c.scope, c.match.id, c.match.initialTab); });
void registerPages(SectionPages& pages) { (void)pages; }

}  // namespace dv
