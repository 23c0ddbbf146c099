#!/usr/bin/env bash
# Validates an OpenAPI document with the Python validator of the OpenAPI project (the module
# openapi_spec_validator, from PyPI). Where it is not installed (Debian does not package it)
# the check reports itself skipped with 77, never passed.
set -u
python="$(command -v python3 || true)"
if [ -z "${python}" ] || ! "${python}" -c 'import openapi_spec_validator' >/dev/null 2>&1; then
  echo "the Python module openapi_spec_validator is not installed: the check is skipped"
  exit 77
fi
exec "${python}" -m openapi_spec_validator "$1"
