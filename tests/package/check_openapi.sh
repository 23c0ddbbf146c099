#!/usr/bin/env bash
# Validates an OpenAPI document with openapi-spec-validator. Where the tool is not installed
# (Debian does not package it) the check reports itself skipped with 77, never passed.
set -u
if ! openapi-spec-validator --version >/dev/null 2>&1; then
  echo "openapi-spec-validator is not installed: the check is skipped"
  exit 77
fi
exec openapi-spec-validator "$1"
