#include "core/db/query_clauses.h"

#include "core/db/table_api.h"

namespace dv {

QString shiftParameters(const QString& sql, int offset) {
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    int bare = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c != QLatin1Char('?')) {
            out += c;
            continue;
        }
        int j = i + 1;
        while (j < sql.size() && sql[j].isDigit()) ++j;
        const int number = (j > i + 1) ? sql.mid(i + 1, j - i - 1).toInt() : ++bare;
        out += QLatin1Char('?') + QString::number(number + offset);
        i = j - 1;
    }
    return out;
}

void QueryClauses::addJoin(Source joined, const QString& on, std::vector<SqlValue> binds) {
    joined.on = shiftParameters(on, static_cast<int>(binds_.size()));
    sources_.push_back(std::move(joined));
    for (auto& b : binds) binds_.push_back(std::move(b));
}

void QueryClauses::addWhere(const QString& sql, std::vector<SqlValue> binds) {
    const QString shifted = QLatin1Char('(') + shiftParameters(sql, static_cast<int>(binds_.size())) + QLatin1Char(')');
    where_ = where_.isEmpty() ? shifted : where_ + QStringLiteral(" AND ") + shifted;
    for (auto& b : binds) binds_.push_back(std::move(b));
}

QSet<QString> QueryClauses::readTables() const {
    QSet<QString> tables;
    for (const auto& s : sources_) tables.insert(s.table);
    return tables;
}

QString QueryClauses::fromSql() const {
    QString out = QStringLiteral(" FROM ") + quoteIdent(sources_.front().table);
    for (std::size_t i = 1; i < sources_.size(); ++i) {
        const auto& s = sources_[i];
        out += (s.kind == JoinKind::Left ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ")) +
               quoteIdent(s.table) + QStringLiteral(" ON ") + s.on;
    }
    return out;
}

QString QueryClauses::tailSql(bool withOrderAndLimit) const {
    QString out;
    if (!where_.isEmpty()) out += QStringLiteral(" WHERE ") + where_;
    if (!withOrderAndLimit) return out;
    if (!orderBy_.isEmpty()) out += QStringLiteral(" ORDER BY ") + orderBy_.join(QStringLiteral(", "));
    if (limit_) out += QStringLiteral(" LIMIT %1 OFFSET %2").arg(*limit_).arg(offset_);
    return out;
}

QString QueryClauses::selectSql() const {
    QStringList columns;
    for (const auto& s : sources_) {
        const QString table = quoteIdent(s.table);
        for (const auto& c : s.columns) {
            if (joined())
                columns << table + QLatin1Char('.') + quoteIdent(c) + QStringLiteral(" AS ") +
                               quoteIdent(s.table + QLatin1Char('.') + c);
            else
                columns << quoteIdent(c);
        }
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + fromSql() + tailSql(true);
}

QString QueryClauses::countSql() const { return QStringLiteral("SELECT count(*)") + fromSql() + tailSql(false); }

}  // namespace dv
