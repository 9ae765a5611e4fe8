#pragma once

#include <QString>
#include <optional>

// The system's store of secrets (Secret Service on Linux, the Credential Manager on Windows),
// entries kept under one service name. Each call waits for the store's answer.
class Keychain {
 public:
  explicit Keychain(const QString& service = QStringLiteral("Varnolet")) : service_(service) {}

  // The entry's text; "" when there is no such entry; nullopt when no keychain answers.
  std::optional<QString> Read(const QString& key) const;
  // False when no keychain took the value.
  bool Write(const QString& key, const QString& value) const;

 private:
  QString service_;
};
