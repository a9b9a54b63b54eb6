"""The tour's plugin stop. Not built yet: it adds nothing."""


def contribute(tour):
    del tour
