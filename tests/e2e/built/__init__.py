"""Rows of test_built_programs.py: one module per family of constructs, each with a list ROWS."""
