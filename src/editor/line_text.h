#pragma once

#include <QString>

// A stored key shown with its ending again; an index outside the ending table adds nothing.
QString WithEnding(const QString& key, int ending);
