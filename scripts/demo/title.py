"""The tour's title stop. Not built yet: it adds nothing."""


def contribute(tour):
    del tour
